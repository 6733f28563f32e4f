// The program each library of a layer is linked into, whole and with only
// what it links: it links only when the library calls nothing above it.
int main()
{
    return 0;
}
