local s = ''
for i = 0, 99 do s = s .. 'ab' end
local n = #s
