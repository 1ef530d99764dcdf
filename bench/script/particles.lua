-- Many objects updated by a method each frame: 1,000 objects in a list, each moved by its
-- update method in each of 300 frames.
local Particle = {}
Particle.__index = Particle
function Particle:update(frame)
   self.x = (self.x + self.vx) % 640
   self.y = (self.y + self.vy + frame % 3) % 480
   if self.y < 10 then self.vy = self.vy + 1 end
end
local set = {}
for i = 0, 999 do
   set[#set + 1] = setmetatable({x = i % 640, y = i % 480, vx = i % 5 + 1, vy = i % 3 + 1}, Particle)
end
local start = os.clock()
for frame = 0, 299 do
   local count = #set
   for i = 1, count do set[i]:update(frame) end
end
local sum = 0
for i = 1, #set do
   local p = set[i]
   sum = (sum * 7 + p.x + p.y + p.vy) % 1000003
end
print(string.format("particles %d %d", math.floor((os.clock() - start) * 1000), sum))
