int x = 1;
int i;
for (i = 0; i < 100; i = i + 1) x = x * 3 + i - x / 7;
