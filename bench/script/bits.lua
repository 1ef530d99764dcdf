-- Integer arithmetic with remainders and bit operations: a shift-and-xor generator hashed
-- into a sum, 10^6 steps.
local start = os.clock()
local x = 12345
local hash = 0
for i = 0, 1000000 - 1 do
   x = ((x << 5) ~ (x >> 3) ~ i) & 1048575
   hash = ((hash * 31 + (x % 1009) + (x & 255)) | (i & 3)) % 1000003
end
print(string.format("bits %d %d", math.floor((os.clock() - start) * 1000), hash))
