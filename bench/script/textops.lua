-- String building and reading: sentences built by joining, edited with strreplace, cut with
-- getSubStr and counted with getWord and getWordCount, 3,000 times.
local function words(text)
   local list = {}
   for word in string.gmatch(text, "[^ ]+") do list[#list + 1] = word end
   return list
end
local function getWordCount(text) return #words(text) end
local function getWord(text, index) return words(text)[index + 1] or "" end
local function strreplace(text, from, to) return (string.gsub(text, from, to)) end
local function getSubStr(text, first, count) return string.sub(text, first + 1, first + count) end
local start = os.clock()
local check = 0
for i = 0, 3000 - 1 do
   local line = "the quick fox " .. i .. " jumps over the lazy dog " .. (i % 13)
   line = strreplace(line, "the", "a")
   line = strreplace(line, "fox", "brown fox")
   local count = getWordCount(line)
   check = check + count
   for w = 0, count - 1 do check = check + #getWord(line, w) end
   check = check + #getSubStr(line, 2, 9) + #getSubStr(line, i % 20, 5)
   check = check % 1000003
end
print(string.format("textops %d %d", math.floor((os.clock() - start) * 1000), check))
