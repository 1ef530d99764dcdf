-- A small state machine over string states, driven by 10^6 inputs.
local state = "idle"
local visits = 0
local start = os.clock()
for i = 0, 1000000 - 1 do
   local input = math.floor(i * 7 + i / 3) % 5
   if state == "idle" then
      if input == 0 then state = "walk" end
   elseif state == "walk" then
      if input == 1 then state = "run"
      elseif input == 4 then state = "idle" end
   elseif state == "run" then
      if input >= 3 then state = "jump" end
   elseif state == "jump" then
      visits = visits + 1
      state = "walk"
   end
end
print(string.format("states %d %d", math.floor((os.clock() - start) * 1000), visits * 10 + #state))
