// A library that loads but lacks the driver's entry point.
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 0;
}
