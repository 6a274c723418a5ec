array a = [7, 3, 8, 1, 6, 2, 5, 4];
int n = a.length;
int i;
int j;
for (i = 0; i < n - 1; i = i + 1)
    for (j = 0; j < n - 1 - i; j = j + 1)
        if ((a[j] as int) > (a[j + 1] as int)) {
            var t = a[j];
            a[j] = a[j + 1];
            a[j + 1] = t;
        }
