// Placeholder entry for CorvdCon.exe until the relay lands.
int main()
{
    return 0;
}
