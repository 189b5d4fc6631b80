// 32-bit Windows hosts from before VST 2.4 look the plug-in's entry up as
// "main". JUCE's wrapper adds that name only when built with MSVC; here the
// linker is told to export the same entry a second time under that name.
// (A dllexport with an asm label does not get through mingw's i686 linker.)

#if defined (_WIN32) && ! defined (_WIN64) && defined (__GNUC__)
__asm__ (".section .drectve\n\t"
         ".ascii \" -export:main=VSTPluginMain\"\n\t"
         ".text");
#endif
