-- String building by concatenation, then reading it back word by word.
local function getWord(text, index)
   local n = 0
   for word in string.gmatch(text, "[^ ]+") do
      if n == index then return word end
      n = n + 1
   end
   return ""
end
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
