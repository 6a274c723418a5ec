string s = "";
int i;
for (i = 0; i < 100; i = i + 1) s = s + "ab";
int n = s.length;
