local o = {x = 0, y = 0, name = 'z'}
for i = 0, 24 do
    o.x = o.x + i
    o.y = o.y - i
end
