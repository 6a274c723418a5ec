local x, v = 0.5, 0.0
for i = 0, 59 do
    v = v + (1.0 - x) * 0.25
    x = x * 0.97 + 0.01
end
