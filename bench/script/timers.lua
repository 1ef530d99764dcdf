-- Timed calls: 100 timers, each calling itself again through a time-ordered queue of closures
-- (a binary heap ordered by due time, then by posting order) until 10^5 calls have run. The
-- hash follows the order the calls ran in.
local heap, size, nextSequence, now = {}, 0, 0, 0

local function earlier(a, b)
   return a.time < b.time or (a.time == b.time and a.sequence < b.sequence)
end

local function schedule(delay, call)
   nextSequence = nextSequence + 1
   size = size + 1
   local event = {time = now + delay, sequence = nextSequence, call = call}
   local i = size
   while i > 1 do
      local parent = i // 2
      if not earlier(event, heap[parent]) then break end
      heap[i] = heap[parent]
      i = parent
   end
   heap[i] = event
end

local function pop()
   local top = heap[1]
   local last = heap[size]
   heap[size] = nil
   size = size - 1
   local i = 1
   while true do
      local child = i * 2
      if child > size then break end
      if child < size and earlier(heap[child + 1], heap[child]) then child = child + 1 end
      if not earlier(heap[child], last) then break end
      heap[i] = heap[child]
      i = child
   end
   if size > 0 then heap[i] = last end
   return top
end

local left, hash = 100000, 0
local start = os.clock()
local function tick(id, n)
   hash = (hash * 31 + id * 7 + n) % 1000003
   left = left - 1
   if left > 0 and n < 999 then
      schedule(0, function() tick(id, n + 1) end)
   end
end
for id = 0, 99 do
   schedule(0, function() tick(id, 0) end)
end
while size > 0 and left > 0 do
   local event = pop()
   now = event.time
   event.call()
end
print(string.format("timers %d %d", math.floor((os.clock() - start) * 1000), hash))
