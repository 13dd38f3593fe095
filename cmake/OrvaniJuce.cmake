# JUCE's module code is compiled once, into orvani_juce, and shared by the frame, the engines'
# modules, the plug-in, the tests, the benchmarks and the tools. Its include folders and
# definitions are re-exported so that every consumer compiles against the same configuration.
# No link-time optimisation: it would make every test and tool link take far longer.
add_library(orvani_juce STATIC)
target_link_libraries(orvani_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags)
target_compile_definitions(orvani_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        # Debian's JUCE comes without its bundled codecs; the plug-in decodes only PNG images.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_MODAL_LOOPS_PERMITTED=0
    INTERFACE
        $<TARGET_PROPERTY:orvani_juce,COMPILE_DEFINITIONS>)
if(ORVANI_JUCE_CHECKS)
    target_compile_definitions(orvani_juce PUBLIC JUCE_LOG_ASSERTIONS=1 JUCE_CHECK_MEMORY_LEAKS=1)
    # With the leak counters GCC 12 inlines juce_dsp's filter design differently and warns of an
    # overflow in a reference count's increment, which cannot happen (a known false positive).
    target_compile_options(orvani_juce PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>)
endif()
target_include_directories(orvani_juce INTERFACE $<TARGET_PROPERTY:orvani_juce,INCLUDE_DIRECTORIES>)
set_target_properties(orvani_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANI_CURL REQUIRED IMPORTED_TARGET libcurl)
# Debian's JUCE decodes images with the system's libpng and libjpeg instead of bundled copies.
pkg_check_modules(ORVANI_PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ORVANI_JPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(orvani_juce PUBLIC PkgConfig::ORVANI_CURL PkgConfig::ORVANI_PNG PkgConfig::ORVANI_JPEG)
# The Standalone lists JACK beside ALSA (JACK and PipeWire's JACK are the usual Linux studio set-up).
# Only the device module's own source reads the switch, so it is set there alone; JUCE opens
# libjack at run time, so the headers are all the build needs.
pkg_check_modules(ORVANI_JACK REQUIRED jack)
set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
    APPEND PROPERTY COMPILE_DEFINITIONS JUCE_JACK=1 JUCE_ALSA=1)
set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
    APPEND PROPERTY INCLUDE_DIRECTORIES ${ORVANI_JACK_INCLUDE_DIRS})
