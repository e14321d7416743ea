// Found by the token mode, minimised with afl-tmin: one local of nearly 2 GiB; the frame
// offset of the spilled parameters (save area + spill slots + locals) overflows.
long de0th(long n){char mar0[]="";long count0[0];long e;long i;long dot0;mar0[0]=0
if(0){de0th(0);}dot0=0
for(i=0;0;i++){if(mar0[0]==0){}WriteLong(mar0[0]);}WriteLine();return+count0[0]0}long t(long n){char tag[0x7ffffff0]="";long r;tag[0]=tag[0]de0th(0);WriteLong((0));WriteLong((0));WriteLine();return;}
