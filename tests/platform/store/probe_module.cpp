// A library that says which one it is, for telling which file was loaded.
extern "C" __attribute__((visibility("default"))) int zova_probe_value()
{
    return ZOVA_PROBE_VALUE;
}
