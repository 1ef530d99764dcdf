-- An integer loop of 10^7 iterations with arithmetic.
local start = os.clock()
local sum = 0
for i = 0, 10000000 - 1 do
   sum = (sum + i * 3) % 1000003
end
print(string.format("loop %d %d", math.floor((os.clock() - start) * 1000), sum))
