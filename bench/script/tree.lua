-- Objects made, linked through fields, walked and deleted: binary trees of 2,047 objects
-- built, summed and dropped forty times.
local function makeTree(depth, value)
   local node = {value = value, left = false, right = false}
   if depth > 0 then
      node.left = makeTree(depth - 1, value * 2)
      node.right = makeTree(depth - 1, value * 2 + 1)
   end
   return node
end
local function sumTree(node)
   if not node then return 0 end
   return (node.value % 1000) + sumTree(node.left) + sumTree(node.right)
end
local function deleteTree(node)
   if not node then return end
   deleteTree(node.left)
   deleteTree(node.right)
   node.left, node.right = nil, nil
end
local start = os.clock()
local sum = 0
for round = 0, 39 do
   local root = makeTree(10, round + 1)
   sum = sum + sumTree(root)
   deleteTree(root)
end
print(string.format("tree %d %d", math.floor((os.clock() - start) * 1000), sum))
