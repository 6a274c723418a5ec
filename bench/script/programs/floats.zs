float x = 0.5;
float v = 0.0;
int i;
for (i = 0; i < 60; i = i + 1) {
    v = v + (1.0 - x) * 0.25;
    x = x * 0.97 + 0.01;
}
