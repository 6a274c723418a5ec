int sum;
int i;
int j;
for (i = 0; i < 10; i = i + 1)
    for (j = 0; j < 10; j = j + 1) sum = sum + i * j;
