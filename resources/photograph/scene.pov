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
  <-160, 260, -120> color rgb <1.0, 0.97, 0.9> * 1.25
  area_light <60, 0, 0>, <0, 0, 60>, 6, 6
  adaptive 1 jitter circular orient
}
light_source { <220, 140, -60> color rgb <0.75, 0.8, 0.9> * 0.35 shadowless }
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
// ink density 0..1 of the face: fine-line border, guilloche rosettes,
// a portrait oval with cross-hatching, and large numerals in the corners
#declare fFace = function(x, z) {
  max(0.16 + 0.1 * sin(x * 8 + 4 * sin(z * 0.37)) * sin(z * 7 + 3 * sin(x * 0.29)),
    // border frame of fine wavy lines
    select(fEdge(x, z) - 2.5, 0,
      select(fEdge(x, z) - 9, 0.55 + 0.45 * sin(x * 9 + 2.2 * sin(z * 1.3)) * sin(z * 7 + 2 * sin(x * 0.9)), 0.08)),
    max(
      // portrait oval: a light face and shoulders in a dark hatched ground
      select(fOval(x, z, 23, 27) - 1,
        select(pow((x - BillW / 2) / 9, 2) + pow((z - BillH / 2 - 4) / 12, 2) - 1,
          0.30 + 0.15 * sin(z * 4 + 0.3 * x),
          select(z - BillH / 2 + 9, 0.88 + 0.1 * sin((x - z) * 4),
            0.72 + 0.22 * sin((x + z) * 4) * sin((x - z) * 3.5))), 0)
        + select(abs(fOval(x, z, 24.5, 28.5) - 1) - 0.03, 0.6, 0),
      // guilloche rosettes left and right of the portrait
      select(abs(x - BillW / 2) - 30, 0,
        0.35 + 0.35 * sin(7 * sqrt(pow(abs(x - BillW / 2) - 52, 2) + pow(z - BillH / 2, 2))
          + 3 * sin(6 * atan2(z - BillH / 2, abs(x - BillW / 2) - 52))))
        * select(sqrt(pow(abs(x - BillW / 2) - 52, 2) + pow(z - BillH / 2, 2)) - 14, 1, 0)
    ))
}
#declare fBack = function(x, z) {
  max(0.2 + 0.12 * sin(z * 12 + 3 * sin(x * 0.41)),
    select(fEdge(x, z) - 2.5, 0,
      select(fEdge(x, z) - 11, 0.6 + 0.4 * sin(x * 8 + 3 * sin(z * 0.8)), 0.12 + 0.1 * sin(z * 14))),
    select(fOval(x, z, 40, 20) - 1, 0.45 + 0.45 * sin(z * 11 + 1.5 * sin(x * 0.5)), 0)
  )
}
#declare PaperNormal = normal { average normal_map { [1 granite 0.05 scale 2] [1 wrinkles 0.35 scale <14, 1, 9>] } }
#declare PaperFinish = finish { diffuse 0.85 specular 0.03 roughness 0.1 }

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
// the green treasury seal and the serial numbers on the face
#declare BillSeal = texture {
  pigment {
    function {
      select(sqrt(pow(x - 118, 2) + pow(z - 33, 2)) - 9, 0.6 + 0.4 * sin(40 * atan2(z - 33, x - 118)), 0)
      + select(abs(z - 48) - 1.6, select(abs(x - 30) - 12, 0.8 * (0.5 + 0.5 * sin(x * 5)), 0), 0)
      + select(abs(z - 16) - 1.6, select(abs(x - 124) - 12, 0.8 * (0.5 + 0.5 * sin(x * 5)), 0), 0)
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
  Words(FontSerif, "THE UNITED STATES OF AMERICA", <4, 4.4, 1>, <24, 0, BillH - 12>, GreenInk)
  Words(FontSerif, "ONE", <9, 8, 1>, <64, 0, 5>, GreenInk)
  Words(FontSerif, "IN GOD WE TRUST", <3.4, 3.8, 1>, <62, 0, 40>, GreenInk)
  Words(FontSerif, "1", 10, <5, 0, BillH - 14>, GreenInk)
  Words(FontSerif, "1", 10, <BillW - 12, 0, 4>, GreenInk)
}

// A slightly curled bill; face up or back up.
#macro Bill(FaceUp, Angle, Pos, Lift)
  union {
    box { <0, 0, 0>, <BillW, 0.12, BillH>
      #if (FaceUp) texture { BillFace } texture { BillSeal } #else texture { BillBack } #end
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
Bill(1,  -4, < 24, 0.70, -22>, 0)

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
object { Coin(1) rotate y * 130 translate <-34, 0.9, -14> }
object { Coin(1) rotate y * -40 rotate x * 3 translate <30, 1.0, -26> }
object { Coin(0) rotate y * 10 translate <38, 1.0, 22> }
