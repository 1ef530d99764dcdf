-- switch over numbers and switch$ over texts, 2 x 10^5 times each.
local getWord = dofile((arg[0]:match("^(.*/)") or "") .. "words.lua").getWord
local start = os.clock()
local score = 0
for i = 0, 200000 - 1 do
   local c = i % 7
   if c == 0 then score = score + 3
   elseif c == 1 or c == 2 then score = score + 5
   elseif c == 3 then score = score - 1
   elseif c == 4 then score = score * 2 % 1000003
   else score = score + 1 end
end
local colours = "red green blue amber violet"
for i = 0, 200000 - 1 do
   local c = getWord(colours, i % 5)
   if c == "red" then score = score + 7
   elseif c == "green" or c == "blue" then score = score + 2
   elseif c == "amber" then score = score * 3 % 1000003
   else score = score - 1 end
end
print(string.format("switch %d %d", math.floor((os.clock() - start) * 1000), score))
