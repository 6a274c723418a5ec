int a;
int b;
int i;
for (i = 0; i < 60; i = i + 1) {
    if (i / 3 * 3 == i) a = a + 1;
    else if (i > 30) b = b + 2;
    else b = b - 1;
}
