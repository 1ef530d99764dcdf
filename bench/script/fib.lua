-- Recursive fib(30).
local function fib(n)
   if n < 2 then return n end
   return fib(n - 1) + fib(n - 2)
end
local start = os.clock()
local result = fib(30)
print(string.format("fib %d %d", math.floor((os.clock() - start) * 1000), result))
