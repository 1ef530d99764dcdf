-- The word functions the Lua twins of the benchmarks share, as the engine's script library has
-- them: words are separated by single spaces and counted from 0.
local words = {}

-- The word at index, or "" past the last.
function words.getWord(text, index)
   local n = 0
   for word in string.gmatch(text, "[^ ]+") do
      if n == index then return word end
      n = n + 1
   end
   return ""
end

return words
