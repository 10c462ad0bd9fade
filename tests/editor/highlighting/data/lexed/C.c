/* A block comment
   over two lines */
int main(void)
{
    const char *text = "Hello, \"World\"\n"; // a line comment
    char c = 'x', q = '\'';
    /* inline */ int n = 42 /* after */;
    return n > 0 ? 1 : 0; // "not a string"
}
