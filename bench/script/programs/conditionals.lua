local a, b = 0, 0
for i = 0, 59 do
    if i // 3 * 3 == i then a = a + 1
    elseif i > 30 then b = b + 2
    else b = b - 1 end
end
