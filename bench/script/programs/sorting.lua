local a = {7, 3, 8, 1, 6, 2, 5, 4}
local n = #a
for i = 0, n - 2 do
    for j = 1, n - 1 - i do
        if a[j] > a[j + 1] then
            local t = a[j]
            a[j] = a[j + 1]
            a[j + 1] = t
        end
    end
end
