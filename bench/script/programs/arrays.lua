local a = {}
local sum = 0
for i = 0, 39 do a[i + 1] = i end
for i = 0, 39 do sum = sum + a[i + 1] end
