int add(int a, int b) { return a + b; }
int i;
int x;
for (i = 0; i < 100; i = i + 1) x = add(x, i);
