local function add(a, b) return a + b end
local x = 0
for i = 0, 99 do x = add(x, i) end
