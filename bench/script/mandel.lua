-- Float arithmetic in nested loops over locals: an escape-time fractal on a 320 x 240 grid,
-- counting the iterations of every point.
local start = os.clock()
local width, height, limit = 320, 240, 100
local total = 0
for py = 0, height - 1 do
   local ci = py * 2.4 / height - 1.2
   for px = 0, width - 1 do
      local cr = px * 3.2 / width - 2.2
      local zr, zi = 0.0, 0.0
      local n = 0
      local zr2, zi2 = 0.0, 0.0
      while n < limit and zr2 + zi2 <= 4.0 do
         zi = 2.0 * zr * zi + ci
         zr = zr2 - zi2 + cr
         zr2 = zr * zr
         zi2 = zi * zi
         n = n + 1
      end
      total = total + n
   end
end
print(string.format("mandel %d %d", math.floor((os.clock() - start) * 1000), total))
