local x = 1
for i = 0, 99 do x = x * 3 + i - x // 7 end
