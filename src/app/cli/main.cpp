#include <cstdio>

int main() {
  std::fputs("kombiva-cli: not built yet\n", stderr);
  return 1;
}
