-- String building by concatenation, then reading it back word by word.
local getWord = dofile((arg[0]:match("^(.*/)") or "") .. "words.lua").getWord
local start = os.clock()
local text = ""
for i = 0, 20000 - 1 do
   text = text .. i .. " "
end
local sum = 0
for i = 0, 20000 - 1, 97 do
   sum = sum + tonumber(getWord(text, i))
end
print(string.format("strings %d %d", math.floor((os.clock() - start) * 1000), sum))
