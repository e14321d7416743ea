// Found by the token mode, minimised with afl-tmin: same fault as bss_offset_overflow.c.
struct pair{char c;int n;}pr;struct pair p[0];const long N=sizeof(p)*sizeof(long);char s[]="";char t[]="";int z[536870910];int a;long f(long x,int y,char z){return;}void m(){long i;char q;ReadLong(pr.n);WriteLong(f(0,pr.n,q)+s[0]);return;}
