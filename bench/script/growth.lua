-- The life of objects at 1,000, 10,000 and 100,000, as growth.cs does it, over Lua tables: an
-- object is a table entered in an id table and in the root group, a group or set is an ordered
-- list linked through tables (with a membership table), a name is a key of a name table, and a
-- dynamic field is a key of the object's table. Each case runs once untimed, then 100,000 / N
-- times, and prints "growth <case> <N> <ms per round> <check>".
local ids, names, nextId = {}, {}, 1091

local function newSet()
   return {has = {}, prv = {}, nxt = {}, first = nil, last = nil, count = 0}
end

local function add(set, o)
   if set.has[o] then return end
   set.has[o] = true
   local last = set.last
   set.prv[o] = last
   if last then set.nxt[last] = o else set.first = o end
   set.last = o
   set.count = set.count + 1
   o.sets[set] = true
end

local function remove(set, o)
   if not set.has[o] then return end
   set.has[o] = nil
   local p, n = set.prv[o], set.nxt[o]
   if p then set.nxt[p] = n else set.first = n end
   if n then set.prv[n] = p else set.last = p end
   set.prv[o], set.nxt[o] = nil, nil
   set.count = set.count - 1
   o.sets[set] = nil
end

local root = {sets = {}}
root.members = newSet()

local function new(name)
   local o = {id = nextId, sets = {}, name = name}
   nextId = nextId + 1
   ids[o.id] = o
   if name then names[name] = o end
   add(root.members, o)
   return o
end

local function delete(o)
   for set in pairs(o.sets) do remove(set, o) end
   if o.name then names[o.name] = nil end
   ids[o.id] = nil
end

local cases = {}

local function life(n, step)
   local made = {}
   for i = 0, n - 1 do made[i] = new() end
   for i = 0, n - 1 do delete(made[(i * step) % n]) end
   return n
end

function cases.Objects(n) return life(n, 1) end
function cases.Scattered(n) return life(n, 7919) end

function cases.Front(n)
   local set = new()
   set.members = newSet()
   for i = 0, n - 1 do add(set.members, new()) end
   local check = 0
   while set.members.count > 0 do
      check = check + 1
      delete(set.members.first)
   end
   delete(set)
   return check
end

function cases.Fields(n)
   local object = new()
   for i = 0, n - 1 do object["field" .. i] = i end
   local check = 0
   for i = 0, n - 1 do check = (check + object["field" .. i]) % 1000003 end
   for i = 0, n - 1 do object["field" .. i] = nil end
   delete(object)
   return check
end

function cases.Names(n)
   for i = 0, n - 1 do new("growthNamed" .. i) end
   for i = 0, n - 1 do assert(names["growthNamed" .. i].id) end
   for i = 0, n - 1 do delete(names["growthNamed" .. i]) end
   return n
end

local function run(case, n)
   local rounds = 100000 // n
   cases[case](n)
   local start = os.clock()
   local check
   for _ = 1, rounds do check = cases[case](n) end
   print(string.format("growth %s %d %.3f %d", case, n, (os.clock() - start) * 1000 / rounds, check))
end

local n = 1000
while n <= 100000 do
   for _, case in ipairs({"Objects", "Scattered", "Front", "Fields", "Names"}) do run(case, n) end
   n = n * 10
end
