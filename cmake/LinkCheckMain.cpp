// An empty program: linking every object of one library into it proves that the library's symbols
// all resolve from the libraries beneath it.
int main()
{
  return 0;
}
