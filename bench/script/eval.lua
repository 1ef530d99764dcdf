-- Compiling and running small texts: 20,000 short statements made as text and run.
evalSum = 0
local start = os.clock()
for i = 0, 20000 - 1 do
   load("evalSum = (evalSum + " .. (i % 97) .. " * 3) % 1000003")()
end
print(string.format("eval %d %d", math.floor((os.clock() - start) * 1000), evalSum))
