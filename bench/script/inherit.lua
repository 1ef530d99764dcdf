-- Methods with several arguments and Parent:: calls: a class whose method extends its super
-- class's, called 3 x 10^5 times on each of two objects.
local Shape = {}
Shape.__index = Shape
function Shape:area(w, h, scale) return w * h * scale + self.base end
local Square = setmetatable({}, Shape)
Square.__index = Square
function Square:area(w, h, scale) return Shape.area(self, w, w, scale) + 1 end
local shape = setmetatable({base = 2}, Shape)
local square = setmetatable({base = 3}, Square)
local start = os.clock()
local sum = 0
for i = 0, 300000 - 1 do
   sum = sum + shape:area(i % 10, 3, 2)
   sum = sum + square:area(i % 7, 5, 3)
   sum = sum % 1000003
end
print(string.format("inherit %d %d", math.floor((os.clock() - start) * 1000), sum))
