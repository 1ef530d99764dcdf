-- While loops with break and continue: the lengths of the Collatz sequences of 1 to 30,000.
local start = os.clock()
local longest, steps, n = 0, 0, 0
while true do
   n = n + 1
   if n > 30000 then break end
   local x = n
   local length = 0
   while x ~= 1 do
      length = length + 1
      if x % 2 == 0 then
         x = x // 2
         goto continue
      end
      x = x * 3 + 1
      ::continue::
   end
   steps = steps + length
   if length > longest then longest = length end
end
print(string.format("collatz %d %d", math.floor((os.clock() - start) * 1000), steps % 1000003 * 1000 + longest))
