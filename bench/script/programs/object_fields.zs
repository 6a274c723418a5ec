object o = {x: 0, y: 0, name: "z"};
int i;
for (i = 0; i < 25; i = i + 1) {
    o["x"] = o.x as int + i;
    o["y"] = o.y as int - i;
}
