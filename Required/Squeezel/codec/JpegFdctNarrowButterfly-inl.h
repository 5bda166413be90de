// The 16-bit forward DCT's butterfly (JpegFdctNarrow.h), written once over an
// operations type for the plain path and every vector path.
// Trap: no include guard, and included inside the user's namespace: each
// vector target must compile its own copy under its own instruction set (a
// copy built for the baseline would take the vectors through the baseline's
// calling convention and lose them).

// One-dimensional scaled DCT of x0..x7 in place (the scaled transform's
// flow graph: three products on the odd half, one on the even).
template <class Ops, class V> inline void NarrowButterfly(const Ops& o, V& x0, V& x1, V& x2, V& x3, V& x4, V& x5, V& x6, V& x7)
{
    using narrow::kA, narrow::kB, narrow::kC, narrow::kD;
    const V t0 = o.Add(x0, x7), t7 = o.Sub(x0, x7);
    const V t1 = o.Add(x1, x6), t6 = o.Sub(x1, x6);
    const V t2 = o.Add(x2, x5), t5 = o.Sub(x2, x5);
    const V t3 = o.Add(x3, x4), t4 = o.Sub(x3, x4);
    const V e0 = o.Add(t0, t3), e3 = o.Sub(t0, t3);
    const V e1 = o.Add(t1, t2), e2 = o.Sub(t1, t2);
    const V z1 = o.Mul(o.Add(e2, e3), kA);
    const V a = o.Add(t4, t5), b = o.Add(t5, t6), c = o.Add(t6, t7);
    const V z5 = o.Mul(o.Sub(a, c), kB);
    const V z2 = o.Add(o.Mul(a, kC), z5);
    const V z4 = o.Add(o.Add(o.Mul(c, kD), c), z5);
    const V z3 = o.Mul(b, kA);
    const V z11 = o.Add(t7, z3), z13 = o.Sub(t7, z3);
    x0 = o.Add(e0, e1);
    x4 = o.Sub(e0, e1);
    x2 = o.Add(e3, z1);
    x6 = o.Sub(e3, z1);
    x5 = o.Add(z13, z2);
    x3 = o.Sub(z13, z2);
    x1 = o.Add(z11, z4);
    x7 = o.Sub(z11, z4);
}

