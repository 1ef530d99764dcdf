-- Method calls on an object that keeps a counter in a field.
local Counter = {}
Counter.__index = Counter
function Counter:add(n)
   self.count = self.count + n
end
local counter = setmetatable({count = 0}, Counter)
local start = os.clock()
for i = 0, 1500000 - 1 do
   counter:add(2)
end
print(string.format("methods %d %d", math.floor((os.clock() - start) * 1000), counter.count))
