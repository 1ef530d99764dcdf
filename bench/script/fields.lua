-- A field-heavy update: 1,000 tables, 800 rounds, each round reading and writing three fields of
-- every table.
local count = 1000
local objects = {}
for i = 0, count - 1 do
   objects[i] = {x = i, y = i * 2, speed = i % 7 + 1}
end
local start = os.clock()
for round = 0, 799 do
   for i = 0, count - 1 do
      local o = objects[i]
      o.x = (o.x + o.speed) % 1000
      o.y = (o.y + o.x) % 997
      o.speed = (o.speed * 3 + round) % 11 + 1
   end
end
local sum = 0
for i = 0, count - 1 do
   local o = objects[i]
   sum = (sum * 7 + o.x + o.y + o.speed) % 1000003
end
print(string.format("fields %d %d", math.floor((os.clock() - start) * 1000), sum))
