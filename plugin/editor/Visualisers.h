#pragma once

// The animated pictures of the retro screen, one per card. None of them looks at the audio: the
// Notches, Singularity and Death Flange pictures move on a 40 ms timer whose speed follows WHEEL;
// the Canyon and Micro Pitch Shift pictures follow WHEEL (and KNOB1) when they change. While
// nobody can see them (hidden, or their window minimised or hidden by the host) the timers still
// move the animations on but ask for no repaint, so that shown again they are where they would
// have been.
//
// Parameter changes reach CanyonVis and MicroShiftVis on whichever thread made them, the audio
// thread included. There they only store the new value in an atomic; a message-thread timer
// repaints when the value differs from the one last asked for, so the last value written is the
// one painted and the audio thread never locks, posts a message or allocates. They listen to their
// parameters, not to the processor: JUCE reads the processor's listener list without its lock
// while a parameter tells its listeners, so registering there while a host automates from the
// audio thread (an editor opening during playback) is a data race.
//
// What does not move between two paints (the backgrounds, and the Canyon and Micro Pitch Shift
// pictures until their value changes) is kept as a picture at the window's physical scale, so a
// tick under the window's scale transform copies it instead of resampling it. Whoever places a
// visualiser gives it what lies beneath it (paintUnder), which it keeps in those pictures, so that
// it is opaque and a tick repaints it alone.

#include "CanyonVis.h"
#include "FlangeVis.h"
#include "MicroShiftVis.h"
#include "OrvaniVis.h"
#include "SingularityVis.h"
