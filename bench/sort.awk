# Shared by the comparison scripts: sorts a[1..n] in place (insertion sort;
# POSIX awk has no sort function).
function sort(a, n,    i, j, v) {
    for (i = 2; i <= n; i++) {
        v = a[i]
        for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]
        a[j + 1] = v
    }
}
