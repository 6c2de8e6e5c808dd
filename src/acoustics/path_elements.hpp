#pragma once
// What each element of a duct path does to the sound in it, band by band: the attenuation it
// gives and the noise the flow makes in it. Sizes in metres, velocities in m/s, areas in m2.

#include "acoustics/bands.hpp"

namespace kvilon {

struct DuctShape {
    bool round = true;
    double d = 0;         // bore of a round duct
    double a = 0, b = 0;  // sides of a rectangular one
    double Area() const;
    double LargestSide() const;
    // The diameter of a round duct of the same area.
    double AreaDiameter() const;
};

// Unlined sheet-metal duct, VDI 2081-1 Table 5.
Spectrum StraightDuctAttenuation(const DuctShape& duct, double length);

enum class BendLook { Radiused, Sharp, SharpVanes };
// A 90 degree bend, VDI 2081-1 Table 7 moved to the duct's size.
Spectrum BendAttenuation(const DuctShape& duct, BendLook look, double soundSpeed = kSoundSpeed);

// The share of the sound power going into one branch of a junction, VDI 2081 Eq. 35:
// 10 lg(total / branch), the same in every band. Areas as a rule; flows where no areas are.
double SplitAttenuation(double branch, double total);

// A duct opening into the room, VDI 2081-1 Fig. 28, capped at 15 dB because the duct walls
// radiate (VDI 6.6). solidAngle: 4 pi free in the room, 2 pi in a wall or ceiling.
Spectrum EndReflection(double outletArea, double solidAngle, double aspectRatio = 1,
                       double soundSpeed = kSoundSpeed);

// Sound pressure minus sound power at a listener: direct field of a source of directivity Q
// at distance r plus the reverberant field of the absorption area A (VDI 2081 Eq. 36).
double RoomTerm(double directivity, double distance, double absorptionArea);
// The equivalent absorption area of a room from its volume and reverberation time (Sabine).
double AbsorptionArea(double volume, double reverberationTime, double soundSpeed = kSoundSpeed);

// Flow noise of a straight duct, VDI 2081-1 5.2.1.
PartialSpectrum StraightDuctNoise(double velocity, double area);
// Flow noise in the branch of a junction, VDI 2081-1 Eq. 18: main duct velocity ahead of the
// junction, the branch's velocity and diameter, its rounding r/d. Valid for St > 1 only.
PartialSpectrum JunctionNoise(double mainVelocity, double branchVelocity, double branchDiameter,
                              double roundingRatio);
// A bend by the same equation with equal velocities and no rounding term, as VDI 2081-2 does.
PartialSpectrum BendNoise(double velocity, double diameter);

enum class DamperBlades { One, Several };
// A throttling device, ASHRAE (1991) damper method in SI form: its loss coefficient C
// referred to the duct velocity, the duct's area and its height across the blade axis.
PartialSpectrum DamperNoise(double lossCoefficient, double velocity, double area, double height,
                            DamperBlades blades);

// A grille or diffuser, Reynolds (Long Eqs. 13.27-13.33) in SI form: its loss coefficient,
// face velocity and face area. The band's distance A from the peak band is counted from the
// peak up (NEBB's sign), as the SI constants are NEBB's.
PartialSpectrum OutletNoise(double lossCoefficient, double faceVelocity, double faceArea,
                            bool round);

}  // namespace kvilon
