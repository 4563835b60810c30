// Only here to own a precompiled header that the tests reuse.
int main()
{
    return 0;
}
