-- A sieve of Eratosthenes over a table.
local start = os.clock()
local n = 1000000
local composite = {}
for i = 2, n do composite[i] = false end
local count = 0
for i = 2, n do
   if not composite[i] then
      count = count + 1
      for j = i * 2, n, i do composite[j] = true end
   end
end
print(string.format("sieve %d %d", math.floor((os.clock() - start) * 1000), count))
