-- Global variables and a global array: a table of 1,000 entries smoothed in place 300 times,
-- with global counters.
size = 1000
cells = {}
for i = 0, size - 1 do cells[i] = (i * 37) % 101 end
rounds = 0
changes = 0
local start = os.clock()
round = 0
while round < 300 do
   k = 1
   while k < size - 1 do
      value = (cells[k - 1] + cells[k] * 2 + cells[k + 1] + round) % 103
      if value ~= cells[k] then changes = changes + 1 end
      cells[k] = value
      k = k + 1
   end
   rounds = rounds + 1
   round = round + 1
end
sum = 0
for i = 0, size - 1 do sum = (sum * 3 + cells[i]) % 1000003 end
print(string.format("globals %d %d", math.floor((os.clock() - start) * 1000), sum + changes + rounds))
