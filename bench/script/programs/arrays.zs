array a = [];
int i;
int sum;
for (i = 0; i < 40; i = i + 1) a[i] = i;
for (i = 0; i < 40; i = i + 1) sum = sum + (a[i] as int);
