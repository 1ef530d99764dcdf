-- Recursion with three arguments: the Takeuchi function, run twelve times.
local function tak(x, y, z)
   if y >= x then return z end
   return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
end
local start = os.clock()
local sum = 0
for i = 0, 11 do
   sum = sum + tak(18 + i % 4, 12, 6)
end
print(string.format("tak %d %d", math.floor((os.clock() - start) * 1000), sum))
