// A leaning stack of one-rouble coins standing on scattered dollar bills.
// Units are millimetres; the table top is the plane y = 0.
#version 3.7;
global_settings {
  assumed_gamma 1.0
  charset utf8
  max_trace_level 8
}

#declare FontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
#declare Seed = seed(1997);

// ---------------------------------------------------------------- camera
camera {
  perspective
  location <-22, 58, -92>
  look_at <4, 9, 2>
  angle 42
  right x * 4 / 3
  aperture 4.5
  focal_point <0, 10, 0>
  blur_samples 28
  confidence 0.9
  variance 1/256
}

// ---------------------------------------------------------------- light
light_source {
  <-160, 260, -120> color rgb <1.0, 0.96, 0.88> * 1.4
  area_light <60, 0, 0>, <0, 0, 60>, 6, 6
  adaptive 1 jitter circular orient
}
light_source { <220, 140, -60> color rgb <0.75, 0.8, 0.9> * 0.25 shadowless }
light_source { <0, 60, -200> color rgb 0.18 shadowless }

// a dim studio with two softboxes that the metal can mirror
sky_sphere {
  pigment {
    gradient y
    color_map {
      [0.00 color rgb <0.12, 0.12, 0.11>]
      [0.50 color rgb <0.30, 0.30, 0.29>]
      [1.00 color rgb <0.50, 0.51, 0.53>]
    }
  }
}
#declare Softbox = texture { pigment { color rgb 1 } finish { emission 1.6 diffuse 0 ambient 0 } }
box { <-90, 0, -45>, <90, 1, 45> texture { Softbox } rotate x * -35 rotate y * -20 translate <-150, 220, -110> no_shadow no_image }
box { <-140, 0, -40>, <140, 1, 40> texture { Softbox } rotate x * 70 translate <20, 110, 260> no_shadow no_image }
box { <-12, 0, -80>, <12, 1, 80> texture { Softbox } scale <1, 1, 1> rotate z * 70 translate <210, 120, -20> no_shadow no_image }

// ---------------------------------------------------------------- table
plane {
  y, -0.6
  pigment { wood turbulence 0.3 scale <4, 4, 60> rotate y * 80
            color_map { [0 color rgb <0.30, 0.17, 0.09>] [1 color rgb <0.20, 0.10, 0.05>] } }
  finish { diffuse 0.7 specular 0.2 roughness 0.02 }
}

// ---------------------------------------------------------------- banknotes
// A bill is 156 x 66 mm; its pattern lives in x 0..156, z 0..66.
#declare BillW = 156;
#declare BillH = 66;
#declare fEdge = function(x, z) { min(min(x, BillW - x), min(z, BillH - z)) }
#declare fOval = function(x, z, a, b) { sqrt(pow((x - BillW / 2) / a, 2) + pow((z - BillH / 2) / b, 2)) }
#declare PaperFinish = finish { diffuse 0.85 specular 0.03 roughness 0.1 }
// A round guilloche seal of radius R centred at (cx, cz): 0 outside.
#declare fSeal = function(x, z, cx, cz, R) {
  select(sqrt(pow(x - cx, 2) + pow(z - cz, 2)) - R,
    0.42 + 0.33 * sin(7 * sqrt(pow(x - cx, 2) + pow(z - cz, 2)) + 3 * sin(8 * atan2(z - cz, x - cx))),
    select(sqrt(pow(x - cx, 2) + pow(z - cz, 2)) - R - 0.8, 0.9, 0))
}
// the portrait, centred on (0, 0)
#declare fHead = function(x, z) { pow((x + 0.5) / 6.5, 2) + pow((z - 3) / 8.8, 2) }
#declare fHair = function(x, z) { pow((x - 1.2) / 8.6, 2) + pow((z - 4.5) / 8.4, 2) }
#declare fCoat = function(x, z) { pow(x / 16, 2) + pow((z + 22) / 16, 2) }
#declare fPortrait = function(x, z) {
  select(fHead(x, z) - 1,
    min(0.85, 0.22 + 0.35 * max(0, x / 6.5) + 0.12 * sin(z * 5 + x)),
    select(fCoat(x, z) - 1, 0.9 + 0.08 * sin((x - z) * 4),
      select(fHair(x, z) - 1, 0.38 + 0.2 * sin(z * 3 + 2 * x),
        0.64 + 0.25 * sin((x + z) * 4) * sin((x - z) * 3.5))))
}
// ink density 0..1 of the face: a fine-line ground, an ornate border, the
// portrait in its oval and the black seal on the left
#declare fFace = function(x, z) {
  max(0.16 + 0.1 * sin(x * 8 + 4 * sin(z * 0.37)) * sin(z * 7 + 3 * sin(x * 0.29)),
    // border frame of fine wavy lines
    select(fEdge(x, z) - 2.5, 0,
      select(fEdge(x, z) - 9, 0.55 + 0.45 * sin(x * 9 + 2.2 * sin(z * 1.3)) * sin(z * 7 + 2 * sin(x * 0.9)), 0.08)),
    // the portrait in its oval: head, white hair, dark coat on a hatched ground
    select(fOval(x, z, 19, 23) - 1, fPortrait(x - BillW / 2, z - BillH / 2), 0)
      + select(abs(fOval(x, z, 20.5, 24.5) - 1) - 0.03, 0.6, 0),
    fSeal(x, z, 38, 33, 10)
  )
}
// the back, printed in green: border, the two circles of the great seal
// and a light oval behind the large ONE
#declare fBack = function(x, z) {
  select(fOval(x, z, 22, 14) - 1, 0.1 + 0.06 * sin(z * 9),
    max(0.2 + 0.12 * sin(z * 12 + 3 * sin(x * 0.41)),
      select(fEdge(x, z) - 2.5, 0,
        select(fEdge(x, z) - 11, 0.6 + 0.4 * sin(x * 8 + 3 * sin(z * 0.8)), 0.12 + 0.1 * sin(z * 14))),
      fSeal(x, z, 38, 33, 14),
      fSeal(x, z, BillW - 38, 33, 14)))
}
// handling leaves bills a little soiled
#declare Grime = texture {
  pigment { granite turbulence 0.4 scale 30
    color_map { [0.0 color rgbt <0.55, 0.50, 0.38, 1>] [0.6 color rgbt <0.55, 0.50, 0.38, 0.95>] [1.0 color rgbt <0.45, 0.40, 0.30, 0.75>] } }
  finish { PaperFinish }
}
#declare PaperNormal = normal { average normal_map { [1 granite 0.05 scale 2] [1 wrinkles 0.35 scale <14, 1, 9>] } }

#declare BillFace = texture {
  pigment {
    function { fFace(x, z) }
    color_map {
      [0.00 color rgb <0.84, 0.85, 0.78>]
      [0.25 color rgb <0.60, 0.63, 0.57>]
      [0.60 color rgb <0.20, 0.24, 0.21>]
      [1.00 color rgb <0.07, 0.09, 0.08>]
    }
  }
  normal { PaperNormal }
  finish { PaperFinish }
}
// the green treasury seal on the face
#declare BillSeal = texture {
  pigment {
    function {
      select(sqrt(pow(x - 118, 2) + pow(z - 33, 2)) - 9, 0.6 + 0.4 * sin(40 * atan2(z - 33, x - 118)), 0)
    }
    color_map {
      [0.00 color rgbt <1, 1, 1, 1>]
      [0.30 color rgbt <0.2, 0.45, 0.3, 0.3>]
      [1.00 color rgbt <0.06, 0.33, 0.17, 0>]
    }
  }
  finish { PaperFinish }
}
#declare BillBack = texture {
  pigment {
    function { fBack(x, z) }
    color_map {
      [0.00 color rgb <0.74, 0.80, 0.70>]
      [0.30 color rgb <0.45, 0.60, 0.45>]
      [0.70 color rgb <0.12, 0.36, 0.20>]
      [1.00 color rgb <0.05, 0.22, 0.11>]
    }
  }
  normal { PaperNormal }
  finish { PaperFinish }
}

#declare FontSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
#declare Ink = texture { pigment { color rgb <0.07, 0.12, 0.09> } finish { PaperFinish } }
#declare GreenInk = texture { pigment { color rgb <0.06, 0.30, 0.15> } finish { PaperFinish } }
#macro Words(Font, Str, Size, Pos, Tex)
  text { ttf Font Str 0.02, 0 scale Size rotate x * 90 translate Pos + y * 0.14 texture { Tex } }
#end
#declare FaceWords = union {
  Words(FontSerif, "THE UNITED STATES OF AMERICA", <3.6, 4.2, 1>, <28, 0, BillH - 11>, Ink)
  Words(FontSerif, "ONE DOLLAR", <4, 4.6, 1>, <61, 0, 5.5>, Ink)
  Words(FontSerif, "1", 9, <5, 0, BillH - 13>, Ink)
  Words(FontSerif, "1", 9, <BillW - 12, 0, BillH - 13>, Ink)
  Words(FontSerif, "1", 9, <5, 0, 4>, Ink)
  Words(FontSerif, "1", 9, <BillW - 12, 0, 4>, Ink)
  Words(FontSerif, "L 63207491 A", 3.2, <14, 0, 45.5>, GreenInk)
  Words(FontSerif, "L 63207491 A", 3.2, <108, 0, 14.5>, GreenInk)
}
#declare BackWords = union {
  Words(FontSerif, "THE UNITED STATES OF AMERICA", <4, 4.4, 1>, <24, 0, BillH - 15.5>, GreenInk)
  Words(FontSerif, "ONE", <9, 8, 1>, <66, 0, 29>, GreenInk)
  Words(FontSerif, "IN GOD WE TRUST", <3.4, 3.8, 1>, <58, 0, 47.5>, GreenInk)
  Words(FontSerif, "1", 10, <5, 0, BillH - 14>, GreenInk)
  Words(FontSerif, "1", 10, <BillW - 12, 0, 4>, GreenInk)
}

// A slightly curled bill; face up or back up.
#macro Bill(FaceUp, Angle, Pos, Lift)
  union {
    box { <0, 0, 0>, <BillW, 0.12, BillH>
      #if (FaceUp) texture { BillFace } texture { BillSeal } #else texture { BillBack } #end
      texture { Grime translate <Angle * 3, 0, Angle> }
    }
    #if (FaceUp) object { FaceWords } #else object { BackWords } #end
    translate <-BillW / 2, 0, -BillH / 2>
    rotate <0, 0, Lift>
    rotate y * Angle
    translate Pos
  }
#end

Bill(1,   8, <  6, 0.00,  -4>, 0)
Bill(0, -27, <-60, 0.20,  30>, 0.6)
Bill(1,  41, < 70, 0.25,  40>, -0.5)
Bill(0,  73, < 88, 0.10, -50>, 0)
Bill(1, -12, <-46, 0.40, -42>, 0.4)
Bill(0,  18, < 20, 0.55,  62>, 0)
Bill(1, -58, <-120, 0.15, -10>, 0)
Bill(1,  -6, <-22, 0.70, -30>, 0)

// ---------------------------------------------------------------- coins
// A one-rouble coin: 20.5 mm across, 1.5 mm thick, nickel-plated steel,
// a raised rim with a bead circle, the denomination in relief on top
// and a finely reeded edge.
#declare CoinR = 10.25;
#declare CoinT = 1.5;
#declare CoinMetal = texture {
  pigment { color rgb <0.86, 0.86, 0.84> }
  normal { granite 0.04 scale 0.4 }
  finish { ambient 0 diffuse 0.12 brilliance 2 specular 0.8 roughness 0.004
           metallic reflection { 0.6, 0.85 metallic } }
}
#declare CoinWorn = texture {
  pigment { color rgb <0.74, 0.73, 0.70> }
  normal { granite 0.15 scale 0.25 }
  finish { ambient 0 diffuse 0.22 brilliance 1.5 specular 0.45 roughness 0.02
           metallic reflection { 0.35, 0.6 metallic } }
}
#declare CoinBody = union {
  difference {
    cylinder { <0, 0, 0>, <0, CoinT, 0>, CoinR
      texture { CoinMetal }
      texture { pigment { color rgbt 1 } normal { gradient x 0.5 scale 0.25 } }
    }
    cylinder { <0, CoinT - 0.15, 0>, <0, CoinT + 1, 0>, CoinR - 1.0 }
    cylinder { <0, -1, 0>, <0, 0.15, 0>, CoinR - 1.0 }
  }
  torus { CoinR - 0.55, 0.2 translate y * (CoinT - 0.22) }
  torus { CoinR - 0.55, 0.2 translate y * 0.22 }
  // the field, slightly sunk inside the rim
  cylinder { <0, 0.15, 0>, <0, CoinT - 0.15, 0>, CoinR - 0.95 texture { CoinWorn } }
  // bead circles on both faces
  #local I = 0;
  #while (I < 72)
    sphere { <CoinR - 1.45, CoinT - 0.15, 0>, 0.2 rotate y * I * 5 }
    sphere { <CoinR - 1.45, 0.15, 0>, 0.2 rotate y * I * 5 }
    #local I = I + 1;
  #end
  texture { CoinMetal }
}
// the reverse: "1", "РУБЛЬ", a sprig and "БАНК РОССИИ" around the edge
#declare CoinRelief = union {
  text { ttf FontBold "1" 0.25, 0 scale 9.5 translate <-2.6, -1.4, 0> }
  text { ttf FontBold "РУБЛЬ" 0.25, 0 scale 2.9 translate <-5.2, -4.8, 0> }
  #local Word = "БАНК РОССИИ";
  #local N = strlen(Word);
  #local I = 0;
  #while (I < N)
    text { ttf FontBold substr(Word, I + 1, 1) 0.25, 0 scale 1.6 translate <-0.5, 6.9, 0>
           rotate z * (60 - I * 12) }
    #local I = I + 1;
  #end
  // the sprig: a stem with paired leaves
  #local I = 0;
  #while (I < 6)
    sphere { 0, 1 scale <0.9, 0.32, 0.25> rotate z * 35 translate <-5.2 + 0.55, -2.5 + I * 1.1, 0> }
    sphere { 0, 1 scale <0.9, 0.32, 0.25> rotate z * -35 translate <-5.2 - 0.55, -2.5 + I * 1.1, 0> }
    #local I = I + 1;
  #end
  cylinder { <-5.2, -3.2, 0>, <-5.2, 4.0, 0>, 0.12 }
  rotate x * 90
  texture { CoinMetal }
}
#macro Coin(Relief)
  union {
    object { CoinBody }
    #if (Relief) object { CoinRelief translate y * (CoinT + 0.07) } #end
  }
#end

// The leaning stack: each coin shifted a little further and tipped a little
// more than the one below it.
#declare StackN = 14;
union {
  #local I = 0;
  #local Shift = 0;
  #local Tip = 0;
  #while (I < StackN)
    object {
      Coin((I = StackN - 1))
      #local Turn = rand(Seed) * 360;
      rotate y * select(I - (StackN - 1), Turn, 38)
      rotate z * Tip
      translate <Shift, I * (CoinT + 0.02), (rand(Seed) - 0.5) * 0.5>
    }
    #local Shift = Shift + 0.75 + 0.3 * rand(Seed);
    #local Tip = Tip + 0.45;
    #local I = I + 1;
  #end
  rotate z * 6
  translate <-2, 0.85, 0>
}

// loose coins lying on the bills
object { Coin(1) rotate y * 130 translate <-33, 1.0, 15> }
object { Coin(1) rotate y * -40 rotate x * 3 translate <30, 1.0, -26> }
object { Coin(0) rotate y * 10 translate <38, 1.0, 22> }
