#include "app/shell.h"

int main()
{
    return runSkavo(nullptr);
}
