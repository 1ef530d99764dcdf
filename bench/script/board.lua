-- A tile map searched breadth first, as a game finds the distances its units walk: a 40 x 40
-- map of walls and floor kept in the global table tile[x][y], from a pseudo-random fill; from
-- each of a hundred starts the distance of every floor tile it reaches is found into dist[x][y],
-- with the queue of tiles to visit in global tables. The result adds up the distances and the
-- tiles reached.
mapSize = 40
tile = {}
dist = {}
queueX = {}
queueY = {}

function makeMap(seed)
   for x = 0, mapSize - 1 do
      tile[x] = {}
      dist[x] = {}
      for y = 0, mapSize - 1 do
         seed = (seed * 1103 + 12345) % 65536
         tile[x][y] = (seed % 100 < 28) and 1 or 0
      end
   end
end

function visit(x, y, distance)
   if x < 0 or y < 0 or x >= mapSize or y >= mapSize then return end
   if tile[x][y] ~= 0 or dist[x][y] >= 0 then return end
   dist[x][y] = distance
   queueX[queueLength] = x
   queueY[queueLength] = y
   queueLength = queueLength + 1
end

function search(startX, startY)
   for x = 0, mapSize - 1 do
      for y = 0, mapSize - 1 do dist[x][y] = -1 end
   end
   tile[startX][startY] = 0
   dist[startX][startY] = 0
   queueX[0] = startX
   queueY[0] = startY
   queueLength = 1
   local total = 0
   local head = 0
   while head < queueLength do
      local x = queueX[head]
      local y = queueY[head]
      local nextDistance = dist[x][y] + 1
      total = total + nextDistance - 1
      visit(x + 1, y, nextDistance)
      visit(x - 1, y, nextDistance)
      visit(x, y + 1, nextDistance)
      visit(x, y - 1, nextDistance)
      head = head + 1
   end
   return total + queueLength
end

local start = os.clock()
makeMap(7)
local check = 0
for k = 0, 99 do
   check = (check + search((k * 7) % mapSize, (k * 13) % mapSize)) % 1000003
end
print(string.format("board %d %d", math.floor((os.clock() - start) * 1000), check))
