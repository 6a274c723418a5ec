local sum = 0
for i = 0, 9 do
    for j = 0, 9 do sum = sum + i * j end
end
